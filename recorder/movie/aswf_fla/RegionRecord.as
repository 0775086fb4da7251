package aswf_fla {
    import flash.utils.ByteArray;

    /**
     * The control area of one region in a strip's lossless pixels. Each pixel carries two bytes, in green
     * and blue: first the area's size, the region's place and its size, then a code for each macroblock,
     * then the cache ids. The raw blocks follow the area.
     */
    internal final class RegionRecord {
        private static const PIXEL_BYTES:int = 4;
        private static const GREEN:int = 2;
        private static const HEADER_PIXELS:int = 3;
        // Areas are whole groups of eight pixels.
        private static const GROUP_BYTES:int = 32;

        public var left:int;
        public var top:int;
        public var width:int;
        public var height:int;

        private var pixels:ByteArray;
        private var codesAt:int;
        private var codesRead:int;
        private var idAt:int;

        /** Leaves the pixels' position at the raw blocks; false at the end of the strip. */
        public function read(pixels:ByteArray):Boolean {
            if (pixels.bytesAvailable < GROUP_BYTES) return false;
            const start:int = pixels.position;
            const areaBytes:int = pixels.readUnsignedInt() & 0xFFFFFF;
            if (areaBytes == 0 || areaBytes % GROUP_BYTES != 0) return false;

            const place:uint = pixels.readUnsignedInt();
            const size:uint = pixels.readUnsignedInt();
            top = greenLength(place);
            left = blueLength(place);
            width = greenLength(size);
            height = blueLength(size);

            const codes:int = macroblocks(width) * macroblocks(height);
            this.pixels = pixels;
            codesAt = start + HEADER_PIXELS * PIXEL_BYTES;
            codesRead = 0;
            idAt = codesAt + (codes + 1 >> 1) * PIXEL_BYTES;
            pixels.position = start + areaBytes;
            return true;
        }

        public function nextCode():int {
            const index:int = codesRead++;
            return pixels[codesAt + (index >> 1) * PIXEL_BYTES + GREEN + (index & 1)];
        }

        public function nextId():int {
            const id:int = pixels[idAt + GREEN] << 8 | pixels[idAt + GREEN + 1];
            idAt += PIXEL_BYTES;
            return id;
        }

        private static function greenLength(pixel:uint):int {
            return (pixel >> 8 & 0x7F) * ScreenDecoder.BLOCK;
        }

        private static function blueLength(pixel:uint):int {
            return (pixel & 0xFF) * ScreenDecoder.BLOCK;
        }

        private static function macroblocks(length:int):int {
            return Math.ceil(length / ScreenDecoder.MACROBLOCK);
        }
    }
}
