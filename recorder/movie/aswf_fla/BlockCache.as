package aswf_fla {
    import flash.display.BitmapData;
    import flash.geom.Point;
    import flash.geom.Rectangle;

    /** The 8 x 8 blocks seen last. The recorder fills its slots in the same order, so their ids agree. */
    internal final class BlockCache {
        private static const BLOCK:int = ScreenDecoder.BLOCK;
        private static const MAX_SLOTS:int = 32764;

        private const block:Rectangle = new Rectangle(0, 0, BLOCK, BLOCK);
        private const slot:Point = new Point();
        private var bmpSave:BitmapData;
        private var m_nMaxIndex:int;
        /** Slots in a row of bmpSave. */
        private var m_nmb:int;
        private var curBlockPos:int = 0;

        /** For a picture of so many blocks each way. */
        public function BlockCache(columns:int, rows:int) {
            m_nMaxIndex = Math.max(1, Math.min(columns * rows, MAX_SLOTS));
            m_nmb = columns;
            bmpSave = new BitmapData(columns * BLOCK, rows * BLOCK, true, 0);
        }

        public function restart():void {
            curBlockPos = 0;
        }

        public function AddBlock(source:BitmapData, from:Point):void {
            block.x = from.x;
            block.y = from.y;
            slot.x = curBlockPos % m_nmb * BLOCK;
            slot.y = int(curBlockPos / m_nmb) * BLOCK;
            bmpSave.copyPixels(source, block, slot);
            curBlockPos = (curBlockPos + 1) % m_nMaxIndex;
        }

        /** False when no slot has this id. */
        public function copyBlock(id:int, target:BitmapData, to:Point):Boolean {
            if (id >= m_nMaxIndex) return false;
            block.x = id % m_nmb * BLOCK;
            block.y = int(id / m_nmb) * BLOCK;
            target.copyPixels(bmpSave, block, to);
            return true;
        }
    }
}
