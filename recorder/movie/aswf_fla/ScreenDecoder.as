package aswf_fla {
    import flash.display.BitmapData;
    import flash.geom.Point;
    import flash.geom.Rectangle;
    import flash.utils.ByteArray;

    /** Paints the screen from region records, macroblock by macroblock. */
    internal final class ScreenDecoder {
        public static const BLOCK:int = 8;
        public static const MACROBLOCK:int = 16;

        private static const RAW_BLOCK_BYTES:int = BLOCK * BLOCK * 4;
        // Bits 6 and 5 of a macroblock's code; with any other value its blocks come one by one.
        private static const KIND_BITS:int = 0x60;
        private static const UNCHANGED:int = 0x40;
        private static const JPEG:int = 0x60;
        // The first block's flag; those of the others follow in the lower bits.
        private static const FROM_CACHE:int = 0x20;
        private static const INTO_CACHE:int = 0x08;

        public var bmp:BitmapData;

        private const region:RegionRecord = new RegionRecord();
        private var cache:BlockCache;

        // The macroblock in hand: its corner on the screen and the offsets of its blocks.
        private var left:int;
        private var top:int;
        private const cArrayx:Array = [];
        private const cArrayy:Array = [];
        private const place:Point = new Point();
        private const rawBlock:Rectangle = new Rectangle(0, 0, BLOCK, BLOCK);

        public function ScreenDecoder(width:int, height:int) {
            const columns:int = Math.ceil(width / BLOCK);
            const rows:int = Math.ceil(height / BLOCK);
            cache = new BlockCache(columns, rows);
            bmp = new BitmapData(columns * BLOCK, rows * BLOCK, true, 0);
        }

        public function restart():void {
            cache.restart();
        }

        /** Decodes the record at the pixels' position; false at the end of the strip or on bad data. */
        public function OnData(pixels:ByteArray, cells:JpegCells):Boolean {
            if (!region.read(pixels)) return false;
            var hadJpeg:Boolean = false;
            for (var y:int = 0; y < region.height; y += MACROBLOCK) {
                for (var x:int = 0; x < region.width; x += MACROBLOCK) {
                    const code:int = region.nextCode();
                    if ((code & KIND_BITS) == UNCHANGED) continue;

                    left = region.left + x;
                    top = region.top + y;
                    const width:int = Math.min(region.width - x, MACROBLOCK);
                    const height:int = Math.min(region.height - y, MACROBLOCK);
                    if ((code & KIND_BITS) == JPEG) {
                        hadJpeg = true;
                        paintCell(code, cells, width, height);
                    } else if (!paintBlocks(code, pixels, CHECKBLOCKSIZE(width, height))) {
                        return false;
                    }
                }
            }
            // An empty cell brings each region's JPEG data to the end of a byte.
            if (hadJpeg) cells.skip();
            return true;
        }

        private function paintCell(code:int, cells:JpegCells, width:int, height:int):void {
            const blocks:int = CHECKBLOCKSIZE(width, height);
            cells.copyNext(bmp, placeOf(0), width, height);
            for (var i:int = 0; i < blocks; ++i) {
                if (code & INTO_CACHE >> i) cache.AddBlock(bmp, placeOf(i));
            }
        }

        private function paintBlocks(code:int, pixels:ByteArray, blocks:int):Boolean {
            for (var i:int = 0; i < blocks; ++i) {
                const to:Point = placeOf(i);
                if (code & FROM_CACHE >> i) {
                    if (!cache.copyBlock(region.nextId(), bmp, to)) return false;
                } else {
                    if (pixels.bytesAvailable < RAW_BLOCK_BYTES) return false;
                    rawBlock.x = to.x;
                    rawBlock.y = to.y;
                    bmp.setPixels(rawBlock, pixels);
                    cache.AddBlock(bmp, to);
                }
            }
            return true;
        }

        /** Counts the blocks of a macroblock that may be cut in half either way, and sets their offsets. */
        private function CHECKBLOCKSIZE(width:int, height:int):int {
            var count:int = 0;
            for (var y:int = 0; y < height; y += BLOCK) {
                for (var x:int = 0; x < width; x += BLOCK) {
                    cArrayx[count] = x;
                    cArrayy[count++] = y;
                }
            }
            return count;
        }

        private function placeOf(block:int):Point {
            place.x = left + cArrayx[block];
            place.y = top + cArrayy[block];
            return place;
        }
    }
}
